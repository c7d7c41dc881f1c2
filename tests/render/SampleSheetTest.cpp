#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <QCryptographicHash>
#include <QPainter>
#include <QRegion>

#include "app/PrintCommand.h"
#include "output/PagePainter.h"
#include "tests/support/PageQueries.h"

namespace {

using Kind = DeviceOp::Kind;

const char kTableName[] = "SampleSheet.ops";

// One row of the sheet's table: what the printer must get, and where the row stands.
struct TableOp {
  int line = 0;
  Kind kind = Kind::Line;
  QPoint origin;                // the copy's origin, form units
  QPoint formFrom, formTo;      // offsets from the origin
  QPoint from, to;              // device pixels
  AnsiString text;
  AnsiString face;
  int size = 0;
  TColor colour;                // pen colour of lines and ellipses, font colour of texts
  TColor brush;
  int width = 0;                // pen width
  QSize imageSize;
};

class TableError : public std::runtime_error {
 public:
  TableError(int line, const std::string& what) : std::runtime_error(std::string(kTableName) + ":" + std::to_string(line) + ": " + what) {}
};

// The words of a row: quoted texts are one word (without their quotes), "#" outside a text
// ends the row.
std::vector<std::string> Words(const std::string& row, int line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < row.size()) {
    if (row[i] == ' ' || row[i] == '\t') {
      ++i;
    } else if (row[i] == '#') {
      break;
    } else if (row[i] == '"') {
      const std::size_t end = row.find('"', i + 1);
      if (end == std::string::npos) throw TableError(line, "a text without its closing quote");
      words.push_back(row.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      const std::size_t end = row.find_first_of(" \t", i);
      words.push_back(row.substr(i, end - i));
      i = end == std::string::npos ? row.size() : end;
    }
  }
  return words;
}

QPoint Point(const std::string& word, int line) {
  int x = 0;
  int y = 0;
  char rest = 0;
  if (std::sscanf(word.c_str(), "%d,%d%c", &x, &y, &rest) != 2) throw TableError(line, "not a point x,y: " + word);
  return QPoint(x, y);
}

int Number(const std::string& word, int line) {
  try {
    std::size_t used = 0;
    const int value = std::stoi(word, &used);
    if (used == word.size()) return value;
  } catch (const std::exception&) {
  }
  throw TableError(line, "not a number: " + word);
}

TColor Colour(const std::string& word, int line) {
  const std::pair<const char*, TColor> names[] = {{"navy", {0, 0, 128}}, {"red", {255, 0, 0}}, {"black", {0, 0, 0}}, {"white", {255, 255, 255}}};
  for (const auto& [name, colour] : names) {
    if (word == name) return colour;
  }
  throw TableError(line, "not a colour: " + word);
}

std::vector<TableOp> ReadTable() {
  std::istringstream in(ReadFileBytes(SourcePath(QStringLiteral("tests/render/") + QLatin1String(kTableName))).toStdString());
  std::vector<TableOp> table;
  QPoint origin;
  bool inCopy = false;
  std::string row;
  for (int line = 1; std::getline(in, row); ++line) {
    const std::vector<std::string> w = Words(row, line);
    if (w.empty()) continue;
    auto expect = [&](std::size_t count) {
      if (w.size() != count) throw TableError(line, w[0] + " takes " + std::to_string(count - 1) + " columns");
    };
    auto arrow = [&](std::size_t at) {
      if (w[at] != ">") throw TableError(line, "\">\" expected between two points");
    };
    if (w[0] == "copy") {
      expect(4);
      if (w[2] != "origin") throw TableError(line, "copy N origin X,Y");
      origin = Point(w[3], line);
      inCopy = true;
      continue;
    }
    if (!inCopy) throw TableError(line, "an operation before the first copy line");
    TableOp op;
    op.line = line;
    op.origin = origin;
    if (w[0] == "image") {
      expect(4);
      op.kind = Kind::Image;
      op.formFrom = Point(w[1], line);
      op.from = Point(w[2], line);
      int width = 0;
      int height = 0;
      if (std::sscanf(w[3].c_str(), "%dx%d", &width, &height) != 2) throw TableError(line, "not a size WxH: " + w[3]);
      op.imageSize = QSize(width, height);
    } else if (w[0] == "line" || w[0] == "ellipse") {
      expect(w[0] == "line" ? 9 : 10);
      arrow(2);
      arrow(5);
      op.kind = w[0] == "line" ? Kind::Line : Kind::Ellipse;
      op.formFrom = Point(w[1], line);
      op.formTo = Point(w[3], line);
      op.from = Point(w[4], line);
      op.to = Point(w[6], line);
      op.colour = Colour(w[7], line);
      op.width = Number(w[8], line);
      if (op.kind == Kind::Ellipse) op.brush = Colour(w[9], line);
    } else if (w[0] == "text") {
      expect(8);
      op.kind = Kind::Text;
      op.formFrom = Point(w[1], line);
      op.from = Point(w[2], line);
      op.text = Cp949(w[3].c_str());
      op.face = Cp949(w[4].c_str());
      op.size = Number(w[5], line);
      op.colour = Colour(w[6], line);
      op.brush = Colour(w[7], line);
    } else {
      throw TableError(line, "unknown kind: " + w[0]);
    }
    table.push_back(op);
  }
  return table;
}

std::string Name(TColor colour) {
  if (colour == clNavy) return "navy";
  if (colour == clRed) return "red";
  if (colour == clBlack) return "black";
  if (colour == clWhite) return "white";
  return "rgb(" + std::to_string(colour.red) + "," + std::to_string(colour.green) + "," + std::to_string(colour.blue) + ")";
}

std::string At(QPoint p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); }

std::string Utf8(const AnsiString& text) { return ToUnicode(text).toStdString(); }

// Both in the table's words, device columns only.
std::string Describe(const TableOp& op) {
  switch (op.kind) {
    case Kind::Image:
      return "image " + At(op.from) + " " + std::to_string(op.imageSize.width()) + "x" + std::to_string(op.imageSize.height());
    case Kind::Line:
      return "line " + At(op.from) + " > " + At(op.to) + " " + Name(op.colour) + " " + std::to_string(op.width);
    case Kind::Ellipse:
      return "ellipse " + At(op.from) + " > " + At(op.to) + " " + Name(op.colour) + " " + std::to_string(op.width) + " " + Name(op.brush);
    case Kind::Text:
      return "text " + At(op.from) + " \"" + Utf8(op.text) + "\" " + Utf8(op.face) + " " + std::to_string(op.size) + " " + Name(op.colour) + " " + Name(op.brush);
  }
  return "";
}

std::string Describe(const DeviceOp& op) {
  TableOp seen;
  seen.kind = op.kind;
  seen.from = op.from;
  seen.to = op.to;
  seen.text = op.text;
  seen.face = op.font.Name;
  seen.size = op.font.Size;
  seen.colour = op.kind == Kind::Text ? op.font.Color : op.pen.Color;
  seen.brush = op.brush.Color;
  seen.width = op.pen.Width;
  seen.imageSize = op.image.size();
  return Describe(seen);
}

bool Matches(const TableOp& want, const DeviceOp& got) {
  if (want.kind != got.kind || want.from != got.from) return false;
  switch (want.kind) {
    case Kind::Image:
      return got.image.size() == want.imageSize;
    case Kind::Line:
      return got.to == want.to && got.pen.Color == want.colour && got.pen.Width == want.width;
    case Kind::Ellipse:
      return got.to == want.to && got.pen.Color == want.colour && got.pen.Width == want.width && got.brush.Color == want.brush;
    case Kind::Text:
      return got.text == want.text && got.font.Name == want.face && got.font.Size == want.size && got.font.Color == want.colour &&
             got.brush.Color == want.brush;
  }
  return false;
}

// The first operation of a page that differs from the table, or the empty text.
std::string FirstDifference(const std::vector<TableOp>& table, const PageRecord& page) {
  const std::size_t common = std::min(table.size(), page.ops.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (!Matches(table[i], page.ops[i])) {
      return std::string(kTableName) + ":" + std::to_string(table[i].line) + ": the table has  " + Describe(table[i]) +
             "\n  operation " + std::to_string(i + 1) + " printed is " + Describe(page.ops[i]);
    }
  }
  if (page.ops.size() > table.size()) {
    return "after the table's last row, operation " + std::to_string(common + 1) + " printed is " + Describe(page.ops[common]);
  }
  if (table.size() > page.ops.size()) {
    return std::string(kTableName) + ":" + std::to_string(table[common].line) + ": " + Describe(table[common]) + " was not printed";
  }
  return "";
}

// Form units to device pixels as the printer rounds them, written out here rather than taken
// from the code under test.
int Pixels(int u) {
  if (u == 0) return 0;
  const long long magnitude = u < 0 ? -static_cast<long long>(u) : u;
  const int device = static_cast<int>((12 * magnitude - 1) / 5);
  return u < 0 ? -device : device;
}
QPoint Pixels(QPoint origin, QPoint offset) { return QPoint(Pixels(origin.x() + offset.x()), Pixels(origin.y() + offset.y())); }

TEST(SampleSheetTableTest, EveryDevicePointIsItsFormPointConverted) {
  std::vector<TableOp> table;
  ASSERT_NO_THROW(table = ReadTable());
  ASSERT_FALSE(table.empty());
  for (const TableOp& op : table) {
    EXPECT_EQ(At(op.from), At(Pixels(op.origin, op.formFrom))) << kTableName << ":" << op.line;
    if (op.kind == Kind::Line || op.kind == Kind::Ellipse) {
      EXPECT_EQ(At(op.to), At(Pixels(op.origin, op.formTo))) << kTableName << ":" << op.line;
    }
  }
}

using SampleSheetTest = PrintingTest;

TEST_F(SampleSheetTest, BothPagesOfTheSampleJobAreTheTableOperationByOperation) {
  std::vector<TableOp> table;
  try {
    table = ReadTable();
  } catch (const std::exception& error) {
    FAIL() << error.what();
  }
  PrintSampleInvoice();
  ASSERT_EQ(jobs_->size(), 1u);
  ASSERT_EQ(jobs_->front().pages.size(), 2u);
  for (std::size_t page = 0; page < 2; ++page) {
    const std::string difference = FirstDifference(table, jobs_->front().pages[page]);
    EXPECT_TRUE(difference.empty()) << "page " << page + 1 << ", " << difference;
  }
}

// SHA-256 of the first sheet of the sample job rendered at 600 dots per inch, its RGB32 rows
// in order. Taken from the pages as painted before text cells over blank paper were left
// unfilled, texts shaped once and rules drawn in runs (commit 4042554): none of that may
// change a pixel. Depends on the installed faces (D2Coding, NanumMyeongjo) and Qt 6.4's
// rasteriser.
constexpr char kSampleSheetPixels[] = "67552853dfcc3355757d5cfb59e95acc9a987c221a40b0b106c9b719c1c87dde";

TEST_F(SampleSheetTest, TheSampleSheetRendersToTheSamePixelsAsBefore) {
  PrintSampleInvoice();
  ASSERT_EQ(jobs_->size(), 1u);
  const QImage image = RenderPage(jobs_->front().pages.at(0));
  ASSERT_EQ(image.format(), QImage::Format_RGB32);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  const auto rowBytes = static_cast<qsizetype>(image.width()) * 4;
  for (int y = 0; y < image.height(); ++y) hash.addData(QByteArrayView(image.constScanLine(y), rowBytes));
  EXPECT_EQ(hash.result().toHex().toStdString(), kSampleSheetPixels);
}

// Under a clip the painter leaves out what cannot reach it. The whole sheet painted under a
// clip of the image is the sheet painted without one, but for the few levels Qt blends edges
// apart under a clip; and every tile of it painted on its own is that tile of the whole sheet,
// at a preview's scales. The tiles' odd sizes put their edges a pixel from rules and glyphs
// all over the sheet. A picture is smoothed a shade apart when a clip cuts it, so a preview
// repaints the whole sheet for a change beside one, and the tiles that meet a picture are not
// compared.
TEST_F(SampleSheetTest, EveryTilePaintedUnderItsClipIsThatTileOfTheWholeSheet) {
  PrintSampleInvoice();
  ASSERT_EQ(jobs_->size(), 1u);
  const PageRecord& page = jobs_->front().pages.at(0);
  for (const double scale : {96.0 / 600.0, 484.0 / 4960.0, 0.37}) {
    SCOPED_TRACE(scale);
    const QSize size(qRound(page.paper.paperPixels.width() * scale), qRound(page.paper.paperPixels.height() * scale));
    PagePainter painter;
    QImage unclipped(size, QImage::Format_RGB32);
    unclipped.fill(Qt::white);
    {
      QPainter canvas(&unclipped);
      canvas.setRenderHint(QPainter::Antialiasing);
      canvas.setRenderHint(QPainter::SmoothPixmapTransform);
      canvas.scale(scale, scale);
      painter.Paint(canvas, page, Ground::BlankWhite);
    }
    QImage whole(size, QImage::Format_RGB32);
    PaintPageArea(whole, whole.rect(), page, scale, painter);
    int apart = 0;
    for (int y = 0; y < size.height(); ++y) {
      for (int x = 0; x < size.width(); ++x) {
        const QRgb a = unclipped.pixel(x, y);
        const QRgb b = whole.pixel(x, y);
        apart = std::max({apart, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
      }
    }
    EXPECT_LE(apart, 4);

    QRegion pictures;
    for (const DeviceOp& op : page.ops) {
      if (op.kind != Kind::Image) continue;
      const QRectF device = QRectF(QPointF(op.from), QSizeF(op.image.size())).translated(page.paper.printableOrigin);
      pictures += QRectF(device.topLeft() * scale, device.bottomRight() * scale).toAlignedRect().adjusted(-2, -2, 2, 2);
    }
    QImage tiled(size, QImage::Format_RGB32);
    tiled.fill(Qt::magenta);  // what no tile paints shows
    QRegion compared;
    int tiles = 0;
    int comparedTiles = 0;
    const QSize tile(53, 41);
    for (int y = 0; y < size.height(); y += tile.height()) {
      for (int x = 0; x < size.width(); x += tile.width()) {
        const QRect area(QPoint(x, y), tile);
        ++tiles;
        if (pictures.intersects(area)) continue;
        PaintPageArea(tiled, area, page, scale, painter);
        compared += area;
        ++comparedTiles;
      }
    }
    EXPECT_GT(comparedTiles, tiles * 9 / 10);
    int differing = 0;
    for (const QRect& area : compared & whole.rect()) {
      for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) differing += whole.pixel(x, y) != tiled.pixel(x, y);
      }
    }
    EXPECT_EQ(differing, 0);
  }
}
}  // namespace

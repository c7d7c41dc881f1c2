#include "platform/PageRecord.h"

PaperGeometry DefaultPaper() {
  // A4, 210 by 297 mm, at 600 dots per inch.
  return PaperGeometry{QSize(4961, 7016), QPoint(0, 0)};
}

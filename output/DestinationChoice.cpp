#include "output/DestinationChoice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <chrono>

#include "output/BoundedWait.h"
#include "output/CupsDestination.h"
#include "output/CupsRequests.h"
#include "output/PdfFileDestination.h"
#include "platform/Codepage.h"
#include "platform/Exceptions.h"

namespace {

struct DestinationChoiceTexts {
  Q_DECLARE_TR_FUNCTIONS(DestinationChoice)
};

// A destination some setting of the user's names, and which setting it is, in words.
struct Naming {
  QString name;
  QString by;
};

QString Environment(const char* variable) { return qEnvironmentVariable(variable).trimmed(); }

QString ServerRoot() {
  const QString root = Environment("CUPS_SERVERROOT");
  return root.isEmpty() ? QStringLiteral("/etc/cups") : root;
}

QString UserFile(const char* name) { return QDir::homePath() + QStringLiteral("/.cups/") + QLatin1String(name); }

// The first word after `keyword` (case-insensitive, at the start of a line) in a CUPS
// configuration file; empty when the file or the line is missing.
QString Setting(const QString& path, const QString& keyword) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QString();
  QString value;
  while (!file.atEnd()) {
    const QStringList words = QString::fromUtf8(file.readLine()).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.size() >= 2 && words[0].compare(keyword, Qt::CaseInsensitive) == 0) value = words[1];
  }
  return value;
}

// In libcups's order: LPDEST, then PRINTER (whose "lp" means nothing), then the user's
// lpoptions over the system's.
Naming NamedDestination() {
  const QString lpdest = Environment("LPDEST");
  if (!lpdest.isEmpty()) return {lpdest, QStringLiteral("LPDEST")};
  const QString printer = Environment("PRINTER");
  if (!printer.isEmpty() && printer != QStringLiteral("lp")) return {printer, QStringLiteral("PRINTER")};
  for (const QString& path : {UserFile("lpoptions"), ServerRoot() + QStringLiteral("/lpoptions")}) {
    const QString name = Setting(path, QStringLiteral("Default"));
    if (!name.isEmpty()) return {name, path};
  }
  return {};
}

// Whether the user chose a print server (CUPS_SERVER or a client.conf's ServerName) rather
// than leaving libcups to its default place.
bool ServerIsNamed() {
  if (!Environment("CUPS_SERVER").isEmpty()) return true;
  return !Setting(UserFile("client.conf"), QStringLiteral("ServerName")).isEmpty() ||
         !Setting(ServerRoot() + QStringLiteral("/client.conf"), QStringLiteral("ServerName")).isEmpty();
}

// The queue `name`, which must exist: `missing` when the server has no such queue, the
// server's or the library's own failure otherwise.
std::unique_ptr<PrintDestination> ExistingQueue(const QString& name, const QString& missing) {
  CupsLookup lookup = CupsDestination::Find(name);
  if (lookup.Found()) return lookup.TakeDestination();
  throw EPrinter(lookup.Why() == CupsLookup::Failure::NoSuchDestination ? FromUnicode(missing) : lookup.Message());
}

}  // namespace

std::unique_ptr<PrintDestination> OpenDefaultDestination() {
  const Naming named = NamedDestination();
  if (!named.name.isEmpty()) {
    return ExistingQueue(named.name, DestinationChoiceTexts::tr("The printer \"%1\" named by %2 does not exist.").arg(named.name, named.by));
  }
  // Without a named server, a machine with no print server (or without libcups) prints
  // into a PDF file; a server the user named must answer.
  const bool serverNamed = ServerIsNamed();
  CupsLookup lookup = CupsDestination::Find(QString());
  if (lookup.Found()) return lookup.TakeDestination();
  if (lookup.Why() != CupsLookup::Failure::NoSuchDestination && serverNamed) throw EPrinter(lookup.Message());
  return std::make_unique<PdfFileDestination>();
}

std::unique_ptr<PrintDestination> OpenQueueDestination(const QString& queue) {
  return ExistingQueue(queue, DestinationChoiceTexts::tr("The printer \"%1\" does not exist.").arg(queue));
}

QStringList ListQueues() {
  const std::chrono::milliseconds bound = BoundedWait::PrintServerBound();
  auto session = std::make_shared<CupsSession>();
  session->boundMs = bound.count();
  const BoundedWait::Outcome outcome = BoundedWait::Run([session](BoundedWait::Progress&) { session->ListQueues(); },
                                                        bound + BoundedWait::kWorkerGrace, [session] { session->abandoned = true; });
  switch (outcome) {
    case BoundedWait::Outcome::Quitting:
      throw EPrinter(FromUnicode(DestinationChoiceTexts::tr("Printing was stopped because the program is closing.")));
    case BoundedWait::Outcome::TimedOut:
      session->abandoned = true;
      throw EPrinter(FromUtf8(session->NoAnswer(bound.count()).c_str()));
    case BoundedWait::Outcome::Done:
      break;
  }
  if (!session->error.empty()) {
    if ((session->noLibrary || session->noAnswer) && !ServerIsNamed()) return {};
    throw EPrinter(FromUtf8(session->error.c_str()));
  }
  QStringList names;
  for (const std::string& queue : session->queues) names << QString::fromStdString(queue);
  return names;
}

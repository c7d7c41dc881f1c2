#pragma once

#include <QString>
#include <memory>

#include "platform/PrintDestination.h"

// The choice among the printing system's queues and a PDF file.

// The printer's own choice (see SetDefaultDestinationChoice). A destination named by LPDEST,
// PRINTER or the lpoptions files (~/.cups/lpoptions over /etc/cups/lpoptions, "Default NAME")
// must exist at the server: otherwise EPrinter('The printer "NAME" named by PRINTER does not
// exist.', or LPDEST or the file). When nothing names one, the server's default destination;
// a new PDF file in the current directory when that server has none, or when nothing answers
// at the default server place (the local socket, else localhost), or when libcups cannot be
// loaded. A server named by CUPS_SERVER or a client.conf that does not answer within the
// bound is EPrinter naming it and the time waited; so is a named destination or server when
// libcups cannot be loaded (EPrinter saying so). The lookup runs off the calling thread,
// which keeps processing its events.
std::unique_ptr<PrintDestination> OpenDefaultDestination();

// The print queue `queue` of the printing system, whatever the default is; EPrinter when the
// printing system has no such queue ('The printer "Q" does not exist.') or does not answer.
std::unique_ptr<PrintDestination> OpenQueueDestination(const QString& queue);

// The names of the printing system's queues, sorted, an instance written NAME/INSTANCE (as
// OpenQueueDestination takes them). Empty when the server has none, and, as for the default
// destination, when nothing answers at the default server place or libcups cannot be loaded.
// A server the user named that does not answer within the bound is EPrinter naming it and the
// time waited, as is any failure of the server's. The request runs off the calling thread,
// which keeps processing its events.
QStringList ListQueues();

#include "platform/SaveFileWhole.h"

void SaveFileWhole(const QString&, const QByteArray&) {}

void SetSaveStepFaultsForTesting(std::function<int(SaveStep)>) {}

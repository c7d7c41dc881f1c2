#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "platform/Exceptions.h"

// Saving a file whole or not at all, as an editor saves its document: the bytes go to a hidden
// temporary file in the target's folder, are flushed to the disk, get the old file's
// permissions (a new file: those of an ordinary new file, 0666 less the umask), and the
// temporary file is renamed over the target; the folder is flushed last. A reader of the
// target sees the old bytes or the new ones, never a part. A target that is a symbolic link
// stays one: the file it points at is replaced. The old file's owner is kept where the
// system allows it (root may; anyone else saves the file as their own).

// A save that failed: "Cannot save the file NAME: REASON", the reason in the system's words
// (such as "No space left on device"). The old file is as it was and no temporary file is left.
class ESaveError : public Exception {
  using Exception::Exception;
};

// Writes `bytes` to `path` as described; throws ESaveError.
void SaveFileWhole(const QString& path, const QByteArray& bytes);

// The steps of a save a test may make fail.
enum class SaveStep { Create, Write, Sync, Permissions, Rename };

// Tests only: before each step the hook is asked for an errno to fail that step with (0: the
// step runs). An empty hook restores the real file system. Process-wide.
void SetSaveStepFaultsForTesting(std::function<int(SaveStep)> hook);

#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "invoice/FormUnits.h"
#include "platform/MemoryDestination.h"
#include "platform/PageRecord.h"
#include "tests/support/TestFiles.h"

// Reading a printed page back.

// The operations of each copy on a sheet: each copy starts with its stamp image.
struct SheetCopies {
  std::vector<DeviceOp> upper;
  std::vector<DeviceOp> lower;
};
SheetCopies SplitCopies(const PageRecord& page);

std::vector<DeviceOp> OfKind(const std::vector<DeviceOp>& ops, DeviceOp::Kind kind);
std::vector<DeviceOp> TextsWritten(const std::vector<DeviceOp>& ops, const AnsiString& text);
// Index of the first operation writing `text`, or -1.
int IndexOfText(const std::vector<DeviceOp>& ops, const AnsiString& text);
// The top-left device point of a form position.
inline QPoint Device(int x, int y) { return QPoint(ToDevice(x), ToDevice(y)); }

// Every test of a printed sheet runs in a scratch folder with the sample stamp, printing into
// memory.
class PrintingTest : public testing::Test {
 protected:
  void SetUp() override { jobs_ = PrintIntoMemory(); }
  void TearDown() override;

  std::shared_ptr<MemoryJobLog> jobs_;
  ScratchDirectory scratch_;
};

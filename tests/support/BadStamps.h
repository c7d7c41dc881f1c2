#pragma once

#include <QByteArray>
#include <vector>

// The ways Stamp.bmp in the current folder can be bad, each with the message it gives.
struct BadStamp {
  const char* what;
  bool present;
  QByteArray bytes;
  const char* message;

  // Puts this bad stamp in place of the current folder's Stamp.bmp.
  void Install() const;
};

// Built from `good`, the bytes of a valid stamp.
std::vector<BadStamp> BadStamps(const QByteArray& good);

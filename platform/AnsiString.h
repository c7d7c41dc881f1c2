#pragma once

#include <cstddef>
#include <string>

// A byte string in code page 949 with value semantics: copies are independent, lengths and
// positions count bytes, and a byte of 0x80 or above starts a two-byte character.
// Positions for operator[] are 1-based and range-checked: any position outside 1..Length()
// throws ERangeError("Range check error"). The bytes may hold zeros; c_str() gives the
// zero-terminated form, which ends at the first zero byte for callers that read it as C text.
class AnsiString {
 public:
  AnsiString() = default;
  AnsiString(const char* text);  // NOLINT(google-explicit-constructor): literals are texts
  AnsiString(const char* bytes, std::size_t length);
  explicit AnsiString(std::string bytes);

  // printf-style formatting into a new text.
  static AnsiString Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

  int Length() const { return static_cast<int>(bytes_.size()); }
  bool IsEmpty() const { return bytes_.empty(); }

  char& operator[](int position);
  char operator[](int position) const;

  const char* c_str() const { return bytes_.c_str(); }
  const std::string& Bytes() const { return bytes_; }

  AnsiString& operator+=(const AnsiString& other);
  friend AnsiString operator+(AnsiString left, const AnsiString& right) { return left += right; }
  friend bool operator==(const AnsiString& a, const AnsiString& b) { return a.bytes_ == b.bytes_; }
  friend bool operator!=(const AnsiString& a, const AnsiString& b) { return !(a == b); }

 private:
  void CheckPosition(int position) const;

  std::string bytes_;
};

#pragma once

#include <QHashFunctions>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "input/InvoiceWarnings.h"

// The warnings (or the notes) of a file's invoices, kept in a dozen bytes each whatever the
// file's length: a text that recurs, such as a place inside an invoice or a message, is kept
// once and shared by every finding that has it, and a listed invoice's place "invoices[N]"
// is kept as its number. Iterating gives the findings back in the order they were added,
// each with its whole place and message, equal to what was added.
class FileFindings {
 public:
  // Adds the findings of one invoice, in their order; `invoicePlace` is the invoice's own key
  // path, as the reader gives it ("invoices[2]", or empty for a file's lone invoice).
  void Add(const QString& invoicePlace, std::vector<InvoiceWarning>&& found);

  std::size_t size() const { return findings_.size(); }
  bool empty() const { return findings_.empty(); }
  InvoiceWarning operator[](std::size_t index) const;

  // Yields each finding as a new InvoiceWarning, built as it is looked at.
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = InvoiceWarning;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = InvoiceWarning;

    Iterator() = default;
    InvoiceWarning operator*() const { return (*findings_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++index_;
      return before;
    }
    bool operator==(const Iterator& other) const { return index_ == other.index_; }

   private:
    friend class FileFindings;
    Iterator(const FileFindings* findings, std::size_t index) : findings_(findings), index_(index) {}
    const FileFindings* findings_ = nullptr;
    std::size_t index_ = 0;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, findings_.size()}; }

 private:
  static constexpr std::uint32_t kNotListed = UINT32_MAX;

  struct Finding {
    std::uint32_t invoice;  // N of "invoices[N]", or kNotListed: `place` is the whole place
    std::uint32_t place;    // in texts_: the place after the invoice's own, or the whole place
    std::uint32_t message;  // in texts_
  };

  std::uint32_t Kept(const QString& text);

  std::vector<Finding> findings_;
  std::vector<QString> texts_;            // each distinct text once
  // Text to its index in texts_. Not a QHash: its insertion is declared not to throw, so running
  // out of memory there would end the program instead of refusing the file.
  struct TextHash {
    std::size_t operator()(const QString& text) const noexcept { return qHash(text); }
  };
  std::unordered_map<QString, std::uint32_t, TextHash> known_;
};

#pragma once
// The shared collection of numbers of the system: profile records (ClassGeom.colGeom), the
// toolpath values of an operation (colTrajet, colTrajet2), an entity's profiles and the current
// geometry of the document (GeomCour), which also holds face names among its numbers.
// One type serves them all, so callers hand one collection to another directly.
//
// Items are Doubles; a text item (a face name of the current geometry) is kept aside and
// reading it as a number raises error 13 unless the text is a number, as a Variant does.
// Storage is one flat array of doubles (texts are tagged NaNs pointing into a side table),
// so a toolpath of many values costs eight bytes a value.

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "runtime/collection.h"

namespace rt {

// A Variant as the current geometry holds it: empty, a number or a text.
using Variant = std::variant<std::monostate, double, std::string>;

// Numeric value of a variant: empty is 0, a number itself, a text its number when the whole
// text is one (blanks around allowed), else error 13.
double CDbl(const Variant& v);
// Text of a variant: empty is "", a number its CStr form, a text itself.
std::string CStr(const Variant& v);

class ValueCollection {
public:
  ValueCollection() = default;
  ValueCollection(std::initializer_list<double> values) : values_(values) {}

  long Count() const { return static_cast<long>(values_.size()); }

  // Value i as a Double (error 9 outside 1..Count, error 13 for a text that is no number).
  double Item(long i) const;
  double operator()(long i) const { return Item(i); }
  // Value i as a Variant (number or text).
  Variant ItemVariant(long i) const;
  bool IsText(long i) const;

  void Add(double v) { values_.push_back(v); }
  void Add(double v, Before b);
  void Add(double v, After a);
  void AddText(const std::string& s);
  void AddText(const std::string& s, Before b);
  void AddText(const std::string& s, After a);
  void AddVariant(const Variant& v);
  void Remove(long i);
  void Clear();

  // Replaces value i in place (the same as Remove then Add before, in one step).
  void Set(long i, double v);

  // Appends a whole block of numbers (records built in a local buffer).
  void Append(const double* first, size_t n) { values_.insert(values_.end(), first, first + n); }

  // Raw numbers, in order; text items show as tagged NaNs. For bulk readers and writers.
  const std::vector<double>& raw() const { return values_; }
  bool HasTexts() const { return !texts_.empty(); }

  bool operator==(const ValueCollection& o) const;

private:
  void Check(long i) const {
    if (i < 1 || i > Count()) Raise(errSubscript);
  }
  double TextTag(const std::string& s);
  const std::string* TextOf(double v) const;

  std::vector<double> values_;
  std::vector<std::string> texts_;
};

using Values = std::shared_ptr<ValueCollection>;
inline Values NewValues() { return std::make_shared<ValueCollection>(); }

}  // namespace rt

/*
 * Keeps numbers and texts in one array of doubles: a text goes into a side table and its index is
 * packed into a NaN, which the readers turn back into the text. Variants carry either kind in and
 * out, and a text read as a number goes through CDbl, which raises error 13 when it does not
 * parse. Positions count from 1 and are checked before the arrays change.
 */
#include "runtime/values.h"

#include <cstring>

#include "runtime/numtext.h"

namespace rt {

namespace {
// Text items are NaNs with this tag in their upper bits and the text's index below. Ordinary
// NaNs produced by arithmetic never carry it.
constexpr std::uint64_t kTagMask = 0xFFFF000000000000ull;
constexpr std::uint64_t kTag = 0x7FFA000000000000ull;

std::uint64_t Bits(double v) {
  std::uint64_t b;
  // Copying the bytes keeps the bit pattern; reading the double through an integer pointer would
  // break the aliasing rules.
  std::memcpy(&b, &v, sizeof b);
  return b;
}
double FromBits(std::uint64_t b) {
  double v;
  std::memcpy(&v, &b, sizeof v);
  return v;
}
}  // namespace

double CDbl(const Variant& v) {
  if (std::holds_alternative<std::monostate>(v)) return 0.0;
  if (auto d = std::get_if<double>(&v)) return *d;
  double out;
  if (!ParseNumber(std::get<std::string>(v), out)) Raise(errTypeMismatch);
  return out;
}

std::string CStr(const Variant& v) {
  if (std::holds_alternative<std::monostate>(v)) return "";
  if (auto d = std::get_if<double>(&v)) return CStr(*d);
  return std::get<std::string>(v);
}

double ValueCollection::TextTag(const std::string& s) {
  texts_.push_back(s);
  // The index is taken after the push, so the first text gets index 0 and the second index 1.
  // Equal texts get separate entries.
  return FromBits(kTag | static_cast<std::uint64_t>(texts_.size() - 1));
}

const std::string* ValueCollection::TextOf(double v) const {
  const std::uint64_t b = Bits(v);
  if ((b & kTagMask) != kTag) return nullptr;
  const std::uint64_t idx = b & ~kTagMask;
  return idx < texts_.size() ? &texts_[idx] : nullptr;
}

double ValueCollection::Item(long i) const {
  Check(i);
  const double v = values_[static_cast<size_t>(i - 1)];
  if (const std::string* s = TextOf(v)) return CDbl(Variant(*s));
  return v;
}

Variant ValueCollection::ItemVariant(long i) const {
  Check(i);
  const double v = values_[static_cast<size_t>(i - 1)];
  if (const std::string* s = TextOf(v)) return *s;
  return v;
}

bool ValueCollection::IsText(long i) const {
  Check(i);
  return TextOf(values_[static_cast<size_t>(i - 1)]) != nullptr;
}

void ValueCollection::Add(double v, Before b) {
  Check(b.pos);
  values_.insert(values_.begin() + (b.pos - 1), v);
}
void ValueCollection::Add(double v, After a) {
  Check(a.pos);
  // After 2 inserts at offset 2 and the value becomes item 3; Before 2 inserts at offset 1 and it
  // becomes item 2.
  values_.insert(values_.begin() + a.pos, v);
}
void ValueCollection::AddText(const std::string& s) { values_.push_back(TextTag(s)); }
void ValueCollection::AddText(const std::string& s, Before b) {
  Check(b.pos);
  values_.insert(values_.begin() + (b.pos - 1), TextTag(s));
}
void ValueCollection::AddText(const std::string& s, After a) {
  Check(a.pos);
  values_.insert(values_.begin() + a.pos, TextTag(s));
}
void ValueCollection::AddVariant(const Variant& v) {
  if (auto s = std::get_if<std::string>(&v))
    AddText(*s);
  else
    Add(CDbl(v));
}

void ValueCollection::Remove(long i) {
  Check(i);
  values_.erase(values_.begin() + (i - 1));
  // A removed text keeps its table entry while values remain, since erasing it would shift the
  // indexes held by other tags.
  if (values_.empty()) texts_.clear();
}

void ValueCollection::Clear() {
  values_.clear();
  texts_.clear();
}

void ValueCollection::Set(long i, double v) {
  Check(i);
  values_[static_cast<size_t>(i - 1)] = v;
}

// Compares decoded items, because the same text may have different indexes in the two tables and a
// tagged NaN is unequal even to itself.
bool ValueCollection::operator==(const ValueCollection& o) const {
  if (Count() != o.Count()) return false;
  for (long i = 1; i <= Count(); ++i) {
    const Variant a = ItemVariant(i), b = o.ItemVariant(i);
    if (a != b) return false;
  }
  return true;
}

}  // namespace rt

#pragma once
// 1-based collections as the system uses them: Item throws error 9 outside 1..Count,
// Add appends or inserts before / after a position, Remove takes one item out.
// Collections that several holders share are held by std::shared_ptr.

#include <memory>
#include <vector>

#include "runtime/errors.h"

namespace rt {

// Position arguments of Add: insert before or after an existing position.
struct Before {
  long pos;
};
struct After {
  long pos;
};

template <class T>
class Collection {
public:
  Collection() = default;
  Collection(std::initializer_list<T> items) : items_(items) {}

  long Count() const { return static_cast<long>(items_.size()); }

  T& Item(long i) {
    Check(i);
    return items_[static_cast<size_t>(i - 1)];
  }
  const T& Item(long i) const {
    Check(i);
    return items_[static_cast<size_t>(i - 1)];
  }
  T& operator()(long i) { return Item(i); }
  const T& operator()(long i) const { return Item(i); }

  void Add(T v) { items_.push_back(std::move(v)); }
  void Add(T v, Before b) {
    Check(b.pos);
    items_.insert(items_.begin() + (b.pos - 1), std::move(v));
  }
  void Add(T v, After a) {
    Check(a.pos);
    items_.insert(items_.begin() + a.pos, std::move(v));
  }
  void Remove(long i) {
    Check(i);
    items_.erase(items_.begin() + (i - 1));
  }
  void Clear() { items_.clear(); }

  // Walking in stored order, as For Each does.
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  std::vector<T>& raw() { return items_; }
  const std::vector<T>& raw() const { return items_; }

private:
  void Check(long i) const {
    if (i < 1 || i > Count()) Raise(errSubscript);
  }
  std::vector<T> items_;
};

template <class T>
using SharedCollection = std::shared_ptr<Collection<T>>;

template <class T>
SharedCollection<T> NewCollection() {
  return std::make_shared<Collection<T>>();
}

}  // namespace rt

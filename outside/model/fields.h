#pragma once
// Plain members of the data-model records, described once so that the document file, copies
// and tests can walk them by name.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace model {

using Integer = std::int16_t;  // 16-bit Integer of the data model
using Long = std::int32_t;     // 32-bit Long
using Double = double;
using String = std::string;

template <class R>
struct Field {
  const char* name;
  std::variant<Integer R::*, Long R::*, Double R::*, String R::*> member;
};

}  // namespace model

// Declares the members of a record and its field table from one list:
//   #define MY_FIELDS(F) F(Integer, Typoper) F(Double, Passe) ...
#define MODEL_DECLARE_MEMBER(type, name) ::model::type name{};
#define MODEL_FIELD_ENTRY(type, name) {#name, &Self::name},
#define MODEL_RECORD_FIELDS(Record, LIST)                                    \
  LIST(MODEL_DECLARE_MEMBER)                                                 \
  static const std::vector<::model::Field<Record>>& Fields() {               \
    using Self = Record;                                                     \
    static const std::vector<::model::Field<Record>> table = {LIST(MODEL_FIELD_ENTRY)}; \
    return table;                                                            \
  }

#pragma once
// Run-time errors as the system knows them: a number and a French description.
// Every outside layer throws RuntimeError; members that trap their errors catch it at
// their own boundary and report it through MsgBox.

#include <cmath>
#include <exception>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace rt {

// Error numbers the system relies on.
enum ErrorNumber : int {
  errInvalidCall = 5,      // argument or procedure call not valid (negative square root, ...)
  errOverflow = 6,         // overflow of a conversion or of a computation
  errOutOfMemory = 7,
  errSubscript = 9,        // index outside a collection or an array
  errDivisionByZero = 11,
  errTypeMismatch = 13,
  errInternal = 51,
  errBadFileName = 52,
  errFileNotFound = 53,
  errPastEndOfFile = 62,
  errPermissionDenied = 70,
  errPathFileAccess = 75,
  errPathNotFound = 76,
  errObjectNotSet = 91,
  errBadFileFormat = 321,
  errObjectRequired = 424,
  errNotSupported = 438,
};

class RuntimeError : public std::runtime_error {
public:
  RuntimeError(int number, std::string description);
  explicit RuntimeError(int number);  // standard description of the number

  int Number;
  std::string Description;
};

// The standard French description of an error number ("" for an unknown number).
std::string ErrorDescription(int number);

[[noreturn]] void Raise(int number);
[[noreturn]] void Raise(int number, const std::string& description);

// The run-time error that the exception being handled stands for; call it inside a catch block
// (catch (...)). A RuntimeError is itself. A failure of the C++ library becomes the error the
// original run-time gave for it: memory exhausted 7, a number out of range or a size too large
// 6, anything else 51 (internal error), its text after the description. Libraries with their
// own exception types (Open CASCADE) register a translator, so an error boundary written once
// reports all of them in its own box instead of letting them end the program.
RuntimeError CurrentError();
// A translator answers true and fills the error when it knows the exception.
using ErrorTranslator = bool (*)(const std::exception_ptr&, RuntimeError&);
void AddErrorTranslator(ErrorTranslator t);  // once per translator: a second call adds nothing

// ---- checked numeric helpers -------------------------------------------------------------

// A result that is not a finite number is an overflow, as the original floating-point unit
// raised it: callers pass every computed value whose validity matters through Checked.
inline double Checked(double v) {
  if (!std::isfinite(v)) Raise(errOverflow);
  return v;
}

// a / b: division by zero raises 11, 0 / 0 raises 6 (overflow), a non-finite result raises 6.
double Div(double a, double b);
// Square root: a negative argument raises 5.
double Sqr(double x);
// Natural logarithm: an argument not above 0 raises 5.
double Log(double x);
// Arc tangent (radians); never fails on a finite argument.
inline double Atn(double x) { return std::atan(Checked(x)); }
// Arc tangent of y/x over the four quadrants, checked like Div: x = 0 raises 11 (or 6 for 0/0)
// as the original's Atn(y / x) did. Callers that want the quadrant form use std::atan2.
double AtnDiv(double y, double x);

// Conversions to the 16-bit Integer and the 32-bit Long: round half to even, overflow raises 6.
std::int16_t CInt(double v);
std::int32_t CLng(double v);
// Truncation towards zero and floor, as Fix and Int (same type in and out).
inline double Fix(double v) { return std::trunc(Checked(v)); }
inline double Int(double v) { return std::floor(Checked(v)); }
// Sign: -1, 0 or 1.
inline int Sgn(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// ---- object references --------------------------------------------------------------------

// Access through a reference that may be "no object": raises 91 instead of crashing.
template <class T>
T& Obj(const std::shared_ptr<T>& p) {
  if (!p) Raise(errObjectNotSet);
  return *p;
}
template <class T>
T& Obj(T* p) {
  if (!p) Raise(errObjectNotSet);
  return *p;
}

}  // namespace rt

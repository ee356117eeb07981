#include "cad_test_util.h"

#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Writer.hxx>
#include <unistd.h>

#include <cstring>

#include "cad/cad_internal.h"
#include "runtime/errors.h"

namespace cadtest {

TempDir::TempDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name();
  for (auto& c : name)
    if (c == '/') c = '_';
  path_ = std::filesystem::temp_directory_path() / ("cad_" + std::to_string(::getpid()) + "_" + name);
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void ExtraitEntiers(double packed, std::int32_t& low, std::int32_t& high) {
  std::int32_t w[2];
  std::memcpy(w, &packed, sizeof packed);
  low = w[0];
  high = w[1];
}

int ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::RuntimeError& e) {
    return e.Number;
  }
  return 0;
}

std::vector<std::shared_ptr<cad::Face>> Faces(const std::shared_ptr<cad::Body>& b) {
  std::vector<std::shared_ptr<cad::Face>> out;
  for (auto f = b->GetFirstFace(); f; f = f->GetNextFace()) out.push_back(f);
  return out;
}

std::vector<std::shared_ptr<cad::Loop>> Loops(const std::shared_ptr<cad::Face>& f) {
  std::vector<std::shared_ptr<cad::Loop>> out;
  for (auto l = f->GetFirstLoop(); l; l = l->GetNext()) out.push_back(l);
  return out;
}

void WriteStep(const cad::PartDoc& part, const std::string& path) {
  STEPControl_Controller::Init();
  Interface_Static::SetCVal("write.step.unit", "M");
  Interface_Static::SetCVal("xstep.cascade.unit", "M");
  STEPControl_Writer w;
  w.Transfer(part.topo_->shape, STEPControl_AsIs);
  ASSERT_EQ(w.Write(path.c_str()), IFSelect_RetDone);
}

std::vector<double> Xf(std::vector<double> r, std::vector<double> t, double s) {
  std::vector<double> v = r;
  v.insert(v.end(), t.begin(), t.end());
  v.push_back(s);
  v.insert(v.end(), {0, 0, 0});
  return v;
}

}  // namespace cadtest

// Open CASCADE's plain reading and transfer of a STEP file, in a process of its own, for the
// STEP benchmarks: the insertion runs its translator in a child process, so its plain
// counterpart pays a process start too.
//   step_plain_reader <STEP file> <result folder (unused)>
// Exit code 0 when a shape came out, 2 otherwise. Like the translator, it ends without freeing
// what it read.
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  STEPControl_Controller::Init();
  Interface_Static::SetCVal("xstep.cascade.unit", "M");
  STEPControl_Reader& reader = *new STEPControl_Reader;
  if (reader.ReadFile(argv[1]) != IFSelect_RetDone) return 2;
  reader.TransferRoots();
  std::_Exit(reader.OneShape().IsNull() ? 2 : 0);
}

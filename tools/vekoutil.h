#pragma once
// The tool library's registration: makes classOutil creatable by name.
namespace vekoutil {
void RegisterVekOutil();
}

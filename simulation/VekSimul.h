#pragma once
// Registers the animation class under kClassSimulProgId ("VekSimul.classSimul").
namespace veksimul {
void RegisterVekSimul();
}

#pragma once
// The module ZRSystem: its functions and the twenty wrapper types. A host
// registers it before it starts the interpreter; scripts then import it.

// Adds ZRSystem to the interpreter's built-in modules; call before
// Py_Initialize. False when the interpreter refuses it.
bool RegisterZRSystemModule();

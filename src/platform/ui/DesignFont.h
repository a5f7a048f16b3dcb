#pragma once

// The forms name the Windows font of their design ("MS Sans Serif" 8 pt).
// Liberation Sans, Arial's metric twin, stands in for it on these machines.
// Call before a form naming it is set up; calling again does nothing.
namespace DesignFont
{
void install();
}

#pragma once

// Keeps the memory of large freed blocks in the process for the next ones, instead of handing it
// back to the system and faulting it in again page by page. Called once, at start, by the program
// and by whatever times the program's work the way the program runs it.
void KeepFreedMemory();

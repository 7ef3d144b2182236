#pragma once

// The program's main routine: the application object, the splash, the long-lived windows in their
// fixed order, and the message loop. Returns the process exit code.
int RunApplication(int argc, char **argv);

class TForm1;

// Creates the long-lived windows after the main form, in the order the program has always used
// (the main form itself comes first and is created by the caller).
void CreateLongLivedForms(TForm1 *mainForm);

// The program: the model set up, then the application's start-up, its
// windowless part and its shutdown. Messages go to the console.
#include "app/QELApp.h"
#include "model/project/ModelSetup.h"

#include <cstdio>

int main(int argc, char** argv) {
    InitializeModel();
    CQELApp app;
    // Without a window the usage text is the program's answer on the console.
    app.CommandLine().showUsage = [](const char* text) { std::fputs(text, stdout); };
    return app.Run(argc, argv);
}

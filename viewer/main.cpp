// tofra: the frame viewer.
#include "viewer/ui/viewer_app.h"

int main(int argc, char** argv) {
    tofra::ViewerApp app;
    return app.Run(argc, argv);
}

// SPDX-License-Identifier: GPL-3.0-or-later
// tofra: the frame viewer.
#include "viewer/ui/viewer_app.h"

int main(int argc, char** argv) {
    tofra::ViewerApp app;
    return app.Run(argc, argv);
}

// The silent error manager of the viewer's decoders.
#include "viewer/jpeg/loader_error.h"

namespace tofra {
namespace {

// Warnings are formatted as the library does and shown nowhere: a damaged
// picture is simply not shown, it never becomes a message.
void DiscardMessage(j_common_ptr decoder) {
    char text[JMSG_LENGTH_MAX];
    (*decoder->err->format_message)(decoder, text);
}

}  // namespace

jpeg_error_mgr* InitLoaderError(LoaderError& error) {
    jpeg_error_mgr* manager = jpeg_std_error(&error.manager);
    manager->error_exit = LoaderErrorExit;
    manager->output_message = DiscardMessage;
    return manager;
}

void LoaderErrorExit(j_common_ptr decoder) {
    char text[JMSG_LENGTH_MAX];
    (*decoder->err->format_message)(decoder, text);
    std::longjmp(reinterpret_cast<LoaderError*>(decoder->err)->jump, 1);
}

}  // namespace tofra

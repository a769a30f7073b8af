#include "modal.h"

#include <QDialog>

#include <utility>

namespace {

ModalHandler& installed()
{
    static ModalHandler handler;
    return handler;
}

} // namespace

int showModal(QDialog& dialog)
{
    // A copy: a handler may install another one while it runs.
    if (const ModalHandler handler = installed()) {
        return handler(dialog);
    }
    return dialog.exec();
}

ModalHandler installModalHandler(ModalHandler handler)
{
    return std::exchange(installed(), std::move(handler));
}

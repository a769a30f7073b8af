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
    if (installed()) {
        return installed()(dialog);
    }
    return dialog.exec();
}

ModalHandler installModalHandler(ModalHandler handler)
{
    return std::exchange(installed(), std::move(handler));
}

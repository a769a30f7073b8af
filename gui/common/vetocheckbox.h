#pragma once
// A check box that can refuse a change before it happens, and be made read-only, as the
// data-aware check boxes of the pages need.

#include <QCheckBox>

#include <functional>

class VetoCheckBox : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

    // Asked before every change by the user; false keeps the old state.
    std::function<bool()> changing;
    void setReadOnly(bool readOnly) { isReadOnly = readOnly; }
    bool readOnly() const { return isReadOnly; }

protected:
    void nextCheckState() override
    {
        if (isReadOnly || (changing && !changing())) {
            return;
        }
        QCheckBox::nextCheckState();
    }

private:
    bool isReadOnly = false;
};

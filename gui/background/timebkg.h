#pragma once
// The modal editor of a plant's time-varying background or ozone values for one variation
// keyword. For now it keeps what its opener hands it; the values come with the background
// editor work.

#include <QDialog>

class TTbkgform : public QDialog
{
    Q_OBJECT
public:
    // An owner named "bozone" means the ozone values, any other the run's pollutant.
    TTbkgform(const QString& variationKeyword, QWidget* owner);

    QString variationKeyword() const { return keyword; }
    bool editsOzone() const { return isOzone; }

private:
    QString keyword;
    bool isOzone = false;
};

#pragma once

#include <QTranslator>

/// The texts of Qt's own widgets that Qt's Chinese translation leaves in English (the file dialog's "Folder"
/// and byte sizes), in Chinese. Installed before Qt's translation, it answers only what that one does not.
class FallbackTranslator : public QTranslator
{
    Q_OBJECT

public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

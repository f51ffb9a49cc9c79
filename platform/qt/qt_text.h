// Conversions between the forms layer's UTF-16 texts and Qt's, and the
// designed font.
#pragma once

#include <QFont>
#include <QString>
#include <string>
#include <string_view>

namespace prt::qtk {

inline QString ToQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

inline std::u16string FromQString(const QString& text) { return text.toStdU16String(); }

// "ＭＳ ゴシック" at `points`; the family is substituted by a Japanese font
// the machine has (InstallFontSubstitutions).
QFont DesignedFont(double points);

// Maps the Windows names of the designed font to IPAGothic, so that the
// list lines' columns stand one under the other (the name alone falls back
// to a proportional Latin font).
void InstallFontSubstitutions();

// Loads Qt's Japanese translation (qtbase_ja) into the application; false
// when the machine has none, and Qt's texts stay English.
bool InstallJapaneseTranslations();

}  // namespace prt::qtk

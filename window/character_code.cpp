/*
 * Converts between 16-bit character codes and one-character text, taking only codes 0 to 255.
 */
#include "character_code.h"

QString textOfCharacterCode(qint16 code)
{
    if (code < 0 || code > 0xFF)
        return QString(QChar::ReplacementCharacter);
    return QString(QChar(char16_t(code)));
}

qint16 characterCodeOf(char32_t character)
{
    return character <= 0xFF ? qint16(character) : qint16('?');
}

#pragma once

#include <QString>
#include <QtGlobal>

// Typed characters travel as 16-bit codes in the 8-bit (Latin-1) code page, Escape as 27.

// The one-character text of a code; a code outside 0 to 255 has no character there and gives
// the replacement character, which is no command.
QString textOfCharacterCode(qint16 code);

// The code of one typed character; one that the 8-bit code page lacks becomes '?', as an 8-bit
// conversion writes it, and so matches no command.
qint16 characterCodeOf(char32_t character);

// Draws the data of the two parties of one copy in black: registration number, trade name
// and address (split onto two lines when too long), representative, business type and item,
// and the serial number's pieces.

#include "invoice/TaxPrint.h"
#include "platform/Printer.h"
#include "render/DataTextWriter.h"
#include "render/DataTexts.h"

void TaxPrint::DrawPartyBlocks(int originX, int originY) {
  Printer->Canvas()->Font.Color = clBlack;
  for (const DataText& text : PartyTexts(*this)) WriteDataText(*this, originX, originY, text);
}

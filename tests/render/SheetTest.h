#pragma once

#include <gtest/gtest.h>

#include "invoice/TaxPrint.h"
#include "platform/Printer.h"
#include "tests/support/PageQueries.h"

// Prints single sheets of an invoice record into memory and reads them back.
class SheetTest : public PrintingTest {
 protected:
  // A record with the sample invoice's data.
  static void FillSample(TaxPrint& invoice) {
    invoice.SupplierRegNo = "111-11-11111";
    invoice.SupplierName = Cp949("상호명");
    invoice.SupplierOwner = Cp949("사업자명");
    invoice.SupplierAddress = Cp949("사업장 주소");
    invoice.SupplierBizType = Cp949("업태");
    invoice.SupplierBizItem = Cp949("업종");
    invoice.BuyerRegNo = "123-12-12345";
    invoice.BuyerName = Cp949("공급받는회사");
    invoice.BuyerOwner = Cp949("공급반는자");
    invoice.BuyerAddress = Cp949("공급받는회사주소");
    invoice.BuyerBizType = Cp949("업태");
    invoice.BuyerBizItem = Cp949("업종");
    invoice.IssueDate = "2003-02-17";
    invoice.SupplyAmount = 100000;
    invoice.TaxAmount = 10000;
    invoice.TotalAmount = 110000;
    invoice.CashAmount = 110000;
    invoice.ItemDate[0] = "2003-02-17";
    invoice.ItemName[0] = Cp949("점검비");
    invoice.ItemSupply[0] = "100000";
    invoice.ItemTax[0] = "10000";
  }

  // One sheet of `invoice` on a job of its own.
  PageRecord PrintSheet(TaxPrint& invoice) {
    invoice.BeginPrint();
    invoice.PrintSheet();
    invoice.EndPrint();
    return jobs_->back().pages.at(0);
  }

  PageRecord PrintSampleSheet() {
    TaxPrint invoice;
    FillSample(invoice);
    return PrintSheet(invoice);
  }
};

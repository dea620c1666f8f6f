// The sales part of the large data: customer classes, regions with every
// customer's two delivery addresses, departments of the salesmen, units,
// and a calendar year of quotations and sales orders with four lines each,
// over the customers, employees and products the generator made.
#pragma once

#include "GenSink.h"

#include <QtCore/QDate>

namespace bench {

struct SalesPlan
{
    int year = 0;                 // the documents are dated in this year
    qint64 custBase = 0;          // the generated customers are custBase + 1 .. + customers
    int customers = 0;
    qint64 empBase = 0;           // employees, of whom every fifth is a salesman
    int employees = 0;
    qint64 prodBase = 0;          // products
    int products = 0;
    int orderLines = 0;           // four lines a document
    int quotationLines = 0;
};

// Rows with explicit ids after the highest there; fixed seed. Returns the
// rows written.
qint64 fillSales(Sink &sink, const SalesPlan &plan);

} // namespace bench

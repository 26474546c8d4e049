// The problems of a CSV that the window refuses to import, said in Italian:
// the same checks as the ruduv tool's import, whose messages say them in
// English (csv_problem.h).
#pragma once

#include <QString>

#include "csv_problem.h"

namespace talvesco {

// "riga 3, colonna 2 (VINO): il testo supera i 50 caratteri".
QString CsvProblemText(const ruduv::csv::TCsvProblem& problem);

}  // namespace talvesco

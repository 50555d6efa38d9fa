#pragma once

// Wires the money-side bill windows into the main window (销售收款, 其他应收, 费用开支) and
// TFactory::OpenBill for bill kinds 2 (receipt), 3 (other receivable) and 7 (outlay).
void RegisterFinanceWindows();

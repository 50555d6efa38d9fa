#pragma once

// Wires the sales bill windows into the program: the main window's items and desktop icons
// (销售报价, 销售订单, 销售发货) and TFactory::OpenBill for bill kinds 0, 1 and 5.
void RegisterSalesWindows();

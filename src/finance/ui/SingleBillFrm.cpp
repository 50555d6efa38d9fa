/*
 * Defines the six lookup kinds used by money bills, each a table of four plain function pointers
 * bound to one family of TComboBox members, plus the shared combo sizing. The templates turn a
 * member function pointer into a free function, so every kind has the same four signatures.
 * ChosenAs reads the chosen record into a local and answers its Id and Name.
 */
#include "finance/ui/SingleBillFrm.h"

namespace {

template <class M, void (TComboBox::*Get)(M&) const>
std::pair<int, QString> ChosenAs(const TComboBox& c) {
    // M needs Id and Name members, and the getter fills the default-made record.
    M r;
    (c.*Get)(r);
    return {r.Id, r.Name};
}

template <void (TComboBox::*F)()> void Call(TComboBox& c) {
    (c.*F)();
}

template <void (TComboBox::*F)(int)> void Select(TComboBox& c, int id) {
    (c.*F)(id);
}

} // namespace

namespace FnLookups {
using C = TComboBox;
const TLookupKind Clients{&Call<&C::LoadClients>, &Call<&C::PickClientItem>,
                          &Select<&C::SelectClient>, &ChosenAs<RClient, &C::GetClientItem>};
const TLookupKind Employees{&Call<&C::LoadEmployees>, &Call<&C::PickEmployee>,
                            &Select<&C::SelectEmployee>, &ChosenAs<REmployee, &C::GetEmployee>};
const TLookupKind Houses{&Call<&C::LoadHouses>, &Call<&C::PickHouse>, &Select<&C::SelectHouse>,
                         &ChosenAs<RHouse, &C::GetHouse>};
const TLookupKind Banks{&Call<&C::LoadBanks>, &Call<&C::PickBank>, &Select<&C::SelectBank>,
                        &ChosenAs<RBank, &C::GetBank>};
const TLookupKind OutlayItems{&Call<&C::LoadOutlayItems>, &Call<&C::PickOutlayItem>,
                              &Select<&C::SelectOutlayItem>,
                              &ChosenAs<ROutlayItem, &C::GetOutlayItem>};
const TLookupKind ShldinItems{&Call<&C::LoadShldinItems>, &Call<&C::PickShldinItem>,
                              &Select<&C::SelectShldinItem>,
                              &ChosenAs<RShldinItem, &C::GetShldinItem>};
} // namespace FnLookups

void SizeLookup(TComboBox* combo) {
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The combo is sized for at least ten characters plus the icon, whatever the length of its
    // items.
    combo->setMinimumContentsLength(10);
}

// "销售订单转报关" (SOTODECL): the import declaration window over registered sales
// orders (cstState '1'), making export declarations.
#pragma once
#include "customs/TfrmDeclIn_PoToDecl.h"

namespace tarn::customs {

inline constexpr char SoToDeclCode[] = "SOTODECL";
inline constexpr char SoToDeclClass[] = "TfrmDeclOut_SoToDecl";

class TfrmDeclOut_SoToDecl : public TfrmDeclIn_PoToDecl {
    Q_OBJECT
public:
    explicit TfrmDeclOut_SoToDecl(TdmUpdata& dm, QWidget* parent = nullptr);
};

} // namespace tarn::customs

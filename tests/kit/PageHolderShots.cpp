// The picture of a base as a page: kit_option_pages.png, the stock-in list and its document
// form as the pages of one window, the document page showing the row opened in the list.
#include "ExamplePages.h"
#include "OptionShots.h"
#include "ScreenshotSupport.h"
#include "platform/ui/GridView.h"

namespace tarn::example {

bool ShootPageHolder(TdmUpdata& dm, const QString& out)
{
    TfrmExampleInDocPages window(dm);
    window.resize(1000, 620);
    window.show();
    if (window.list()->rowCount() > 1)
        emit window.list()->grid()->sourceRowActivated(window.list()->grid()->sourceRow(1));
    return test::SavePicture(window, out, QStringLiteral("kit_option_pages.png"));
}

} // namespace tarn::example

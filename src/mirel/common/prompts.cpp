/*
 * Both helpers work only through the Prompts interface, so they behave the same with any
 * implementation of it.
 */
#include "prompts.h"

#include "bilingual.h"

using namespace Qt::StringLiterals;

namespace mirel {

int IconMessageBox(Prompts& prompts, const QString& text, const QString& title, int icon)
{
    return prompts.IconBox(text, title.isEmpty() ? ProgramTitle() : title, icon);
}

void ReportOpenFailure(Prompts& prompts, const QString& path)
{
    prompts.MessageBox(PickText({u"无法打开文件 "_s, u"無法打開文件 "_s}) + path, StyleWarning);
}

} // namespace mirel

/*
 * Fills a model with runs ordered by RUNID, either all of them or those whose file name or titles
 * contain a text.
 */
#include "findrundialog_core.h"

#include "runbrowser_core.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

namespace {

// A LIKE pattern that finds text anywhere, with '!' escaping the wildcards and itself.
QString containsPattern(QString text)
{
    // '!' is doubled first; done later, it would double the escapes just added. "5%_a" becomes
    // "%5!%!_a%", which finds those characters literally.
    text.replace('!', "!!").replace('%', "!%").replace('_', "!_");
    return '%' + text + '%';
}

} // namespace

bool findRuns(QSqlQueryModel& model, const QSqlDatabase& database, const QString& text)
{
    QSqlQuery query(database);
    if (text.isEmpty()) {
        query.prepare("SELECT RUNID, RUNFILE, TITLEONE, TITLETWO FROM cotab ORDER BY RUNID");
    } else {
        query.prepare("SELECT RUNID, RUNFILE, TITLEONE, TITLETWO FROM cotab "
                      "WHERE RUNFILE LIKE :text ESCAPE '!' OR TITLEONE LIKE :text ESCAPE '!' "
                      "OR TITLETWO LIKE :text ESCAPE '!' ORDER BY RUNID");
        // Bound as a value, so a quote in the text stays part of the search.
        query.bindValue(":text", containsPattern(text));
    }
    return fillModel(model, std::move(query));
}

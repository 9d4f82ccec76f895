/*
 * Turns a FileFailure into a pair of German texts, a short one and a longer one that says what
 * happened and mostly what the user can do. fileFailureMessage first works out name and folder,
 * then chooses by file and within it by fault; a pair without a text of its own leaves the switch
 * and reaches the general text at the end. Small helpers supply the location, the system's message
 * and the line number. The clipboard text is fixed and needs no failure value. No state is kept
 * between calls.
 */
#include "ui/failuretexts.h"

#include "places/textops.h"
#include "places/placefiles.h"

#include <QDir>
#include <QFileInfo>

using places::FileFailure;

namespace {

// The texts are broken by hand with this; two in a row leave an empty line, mostly before the
// advice.
const QChar br = places::lineBreak;

// The file's name alone, and the folder it lies in, as the user knows them.
struct Where {
    QString name;
    // Absolute, with the platform's separators and without the file's name.
    QString folder;
};

// Uses fallbackName when the failure names no file. A relative name is resolved against the
// current folder, an absolute one keeps its own: in C:\Orte, "x.txt" gives the name x.txt and the
// folder C:\Orte.
Where whereOf(const FileFailure &f, const QString &fallbackName)
{
    // The current folder is taken when the message is made, not when the file failed; a relative
    // name gives the right folder only if the program has not changed it in between.
    QFileInfo info(QDir::current(), f.fileName.isEmpty() ? fallbackName : f.fileName);
    return {info.fileName(), QDir::toNativeSeparators(info.absolutePath())};
}

// Brings its own leading line break, so callers append it directly behind a sentence; without a
// system message it adds nothing, not even an empty line.
QString systemLine(const FileFailure &f)
{
    if (f.systemMessage.isEmpty())
        return {};
    return br + QStringLiteral("(Meldung des Systems: ") + f.systemMessage + QStringLiteral(")");
}

// Plain digits, unlike places::numberText, which would add a second blank behind "Zeile ".
QString lineNumber(const FileFailure &f)
{
    return QString::number(f.line);
}

} // namespace

FailureMessage fileFailureMessage(const FileFailure &f)
{
    using File = FileFailure::File;
    using Fault = FileFailure::Fault;
    // Both locations are made whatever f.file is, and a name set in f goes into both. So only the
    // one that belongs to f.file may be used: for a failed place list, result would carry the
    // list's name.
    const Where list = whereOf(f, places::placeListName);
    const Where result = whereOf(f, places::resultFileName);
    // How most messages of each file begin.
    const QString listInFolder =
        QStringLiteral("Die Ortsliste >") + list.name + QStringLiteral("< im Ordner") + br + list.folder + br;
    // Like listInFolder, this ends with a line break in the middle of a sentence; what is appended
    // must go on with the verb, as "kann", "enthält" or "ist" do.
    const QString resultsInFolder = QStringLiteral("Die Datei >") + result.name
        + QStringLiteral("< mit den Suchergebnissen im Ordner") + br + result.folder + br;
    // For faults that the user must put right first; searchOnceMore is for those that a new search
    // cures alone, since it writes the results file anew.
    const QString searchAgain = QStringLiteral("Suchen Sie danach noch einmal.");
    const QString searchOnceMore = QStringLiteral("Suchen Sie bitte noch einmal.");

    if (f.file == File::PlaceList) {
        switch (f.fault) {
        case Fault::Missing:
            return {QStringLiteral(" Ortsliste fehlt "),
                    QStringLiteral("Die Ortsliste >") + list.name + QStringLiteral("< fehlt im Ordner") + br
                        + list.folder + br + br
                        + QStringLiteral("Legen Sie die Ortsliste in diesen Ordner, oder starten Sie das") + br
                        + QStringLiteral("Programm in dem Ordner, in dem sie liegt. ") + searchAgain};
        case Fault::Unreadable:
            return {QStringLiteral(" Ortsliste nicht lesbar "),
                    listInFolder
                        + QStringLiteral("kann nicht gelesen werden.") + systemLine(f) + br + br
                        + QStringLiteral("Prüfen Sie, ob Sie die Datei lesen dürfen und ob ein anderes") + br
                        + QStringLiteral("Programm sie gesperrt hat. ") + searchAgain};
        case Fault::Empty:
            return {QStringLiteral(" Ortsliste leer "),
                    listInFolder
                        + QStringLiteral("enthält keinen einzigen Ort: sie ist leer oder hat nur Leerzeichen") + br
                        + QStringLiteral("und Zeilenenden.") + br + br
                        + QStringLiteral("Ersetzen Sie die Datei durch eine vollständige Ortsliste. ") + searchAgain};
        case Fault::Truncated:
            return {QStringLiteral(" Ortsliste unvollständig "),
                    listInFolder
                        + QStringLiteral("endet mitten in dem Ort, der in Zeile ") + lineNumber(f)
                        + QStringLiteral(" beginnt: ihm fehlen Felder.") + br + br
                        + QStringLiteral("Ergänzen Sie die fehlenden Felder in dieser Zeile, oder ersetzen") + br
                        + QStringLiteral("Sie die Datei durch eine vollständige Ortsliste. ") + searchAgain};
        // An open quote takes in the rest of the file, so the end would not help to find it; the
        // text needs the line where the quoted field begins.
        case Fault::UnclosedQuote:
            return {QStringLiteral(" Ortsliste fehlerhaft "),
                    QStringLiteral("In der Ortsliste >") + list.name + QStringLiteral("< im Ordner") + br
                        + list.folder + br
                        + QStringLiteral("beginnt in Zeile ") + lineNumber(f)
                        + QStringLiteral(" ein Feld mit einem Anführungszeichen, das bis") + br
                        + QStringLiteral("zum Ende der Datei nicht geschlossen wird.") + br + br
                        + QStringLiteral("Setzen Sie das fehlende Anführungszeichen in dieser Zeile, oder") + br
                        + QStringLiteral("ersetzen Sie die Datei durch eine fehlerfreie Ortsliste. ") + searchAgain};
        // Changed and TooLong, for example, have no text for the place list and get the general
        // one below. Because of this default the compiler need not warn when a new fault is added
        // without a text.
        default:
            break;
        }
    } else if (f.file == File::Results) {
        switch (f.fault) {
        case Fault::NotCreatable:
            return {QStringLiteral(" Suche nicht möglich "),
                    QStringLiteral("Die Datei >") + result.name
                        + QStringLiteral("< für die Suchergebnisse kann im Ordner") + br
                        + result.folder + br
                        + QStringLiteral("nicht angelegt werden.") + systemLine(f) + br + br
                        + QStringLiteral("Der Ordner ist vielleicht schreibgeschützt, oder ein anderes Programm") + br
                        + QStringLiteral("benutzt die Datei. Starten Sie das Programm in einem Ordner, in dem") + br
                        + QStringLiteral("Sie schreiben dürfen, oder schließen Sie das andere Programm.")};
        // On such a failure searchPlaces deletes the partial file, so the user is asked to make
        // room and search again, not to remove anything.
        case Fault::WriteFailed:
            return {QStringLiteral(" Suche abgebrochen "),
                    QStringLiteral("Die Suchergebnisse konnten nicht ganz in die Datei >") + result.name
                        + QStringLiteral("<") + br
                        + QStringLiteral("im Ordner ") + result.folder + br
                        + QStringLiteral("geschrieben werden.") + systemLine(f) + br + br
                        + QStringLiteral("Vielleicht ist der Datenträger voll. Schaffen Sie Platz und suchen") + br
                        + QStringLiteral("Sie noch einmal.")};
        case Fault::Missing:
            return {QStringLiteral(" Suchergebnis fehlt "),
                    QStringLiteral("Die Datei >") + result.name
                        + QStringLiteral("< mit den Suchergebnissen fehlt im Ordner") + br
                        + result.folder + br
                        + QStringLiteral("Ein anderes Programm hat sie wohl gelöscht; die Suchergebnisse") + br
                        + QStringLiteral("können nicht angezeigt werden.") + br + br + searchOnceMore};
        case Fault::Unreadable:
            return {QStringLiteral(" Suchergebnis nicht lesbar "),
                    resultsInFolder
                        + QStringLiteral("kann nicht gelesen werden; die Suchergebnisse können nicht angezeigt werden.")
                        + systemLine(f) + br + br
                        + QStringLiteral("Prüfen Sie, ob ein anderes Programm die Datei gesperrt hat, und") + br
                        + QStringLiteral("suchen Sie noch einmal.")};
        // Only the program writes this file: cut or with a quote left open,
        // it was changed from outside.
        case Fault::UnclosedQuote:
        case Fault::Truncated:
            // The line number is left out: unlike the place list, this file is not for the user to
            // mend.
            return {QStringLiteral(" Suchergebnis verändert "),
                    resultsInFolder
                        + QStringLiteral("enthält weniger Orte, als die Liste zeigt; ein anderes Programm hat") + br
                        + QStringLiteral("sie wohl verändert. Die Suchergebnisse können nicht angezeigt werden.") + br + br
                        + searchOnceMore};
        // Two windows running in the same folder write to the same resultFileName, so a search in
        // one replaces the file that the other is still showing.
        case Fault::Changed:
            return {QStringLiteral(" Suchergebnis verändert "),
                    resultsInFolder
                        + QStringLiteral("ist nicht mehr die, die diese Suche geschrieben hat; ein anderes Programm") + br
                        + QStringLiteral("oder ein zweites Fenster dieses Programms hat sie wohl ersetzt. Die") + br
                        + QStringLiteral("Suchergebnisse können nicht angezeigt werden.") + br + br
                        + searchOnceMore};
        // ResultIndex gives this when its index cannot be allocated. The file itself is not at
        // fault, so the advice is to get fewer hits: a longer term, or matches at the beginning of
        // a name only.
        case Fault::TooLong:
            return {QStringLiteral(" Trefferliste zu lang "),
                    QStringLiteral("Die Suche hat mehr Orte gefunden, als der Arbeitsspeicher in der Liste") + br
                        + QStringLiteral("zeigen kann; die Suchergebnisse können nicht angezeigt werden.") + br + br
                        + QStringLiteral("Geben Sie mehr Buchstaben ein, oder wählen Sie die Suchoption") + br
                        + QStringLiteral(">beginnt<, und suchen Sie noch einmal.")};
        default:
            break;
        }
    }
    // No fallback name is given here, as the kind of file may be neither of the two above; the
    // text names a file only if f.fileName is set.
    return {QStringLiteral(" Dateifehler "),
            QStringLiteral("Die Datei >") + whereOf(f, {}).name + QStringLiteral("< im Ordner") + br
                + whereOf(f, {}).folder + br + QStringLiteral("kann nicht benutzt werden.")
                + systemLine(f)};
}

FailureMessage clipboardFailureMessage()
{
    // The advice to press Strg+C counts on the field's text still being selected when this is
    // shown.
    return {QStringLiteral(" Zwischenablage belegt "),
            QStringLiteral("Die Zwischenablage ist von einem anderen Programm belegt:") + br
                + QStringLiteral("es wurde nichts kopiert.") + br + br
                + QStringLiteral("Klicken Sie noch einmal auf das Feld, oder kopieren Sie den") + br
                + QStringLiteral("markierten Text mit Strg+C.")};
}

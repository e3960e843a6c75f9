#pragma once
// The subject drawings (mathematics, physics, chemistry) the more-graphics
// menu offers for a grade and subject: display names, menu pictures, drawing
// file paths (data only: nothing opens them), tool types and drawing ids.

#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

class SubjectGraphicsCatalog {
public:
    // The class's grade and subject ids (comma-separated). The classroom's
    // room data holds neither, which gives no band.
    SubjectGraphicsCatalog(const QString &gradeIds = QString(), const QString &subjectIds = QString());

    int band() const { return m_band; }
    int rowCount() const { return m_keys.size(); }

    void getItems(QStringList &names, QList<QPixmap> &pictures, int &columns);
    void getPaths(QString &picturePath, QString &drawingPath, int row) const;
    void getIds(int &toolType, int &drawingId, int row) const;

    static int bandFor(const QString &gradeIds, const QString &subjectIds);

private:
    void loadPaths();
    void loadNames();

    int m_band = 0;
    QStringList m_keys;
    QStringList m_names;
    int m_columns = 0;
};

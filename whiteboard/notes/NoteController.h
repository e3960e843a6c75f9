#pragma once
// Page counting of the note board: the teacher adds pages (at most 50), the
// student's boards follow.

#include <QObject>
#include <QString>

class NoteController : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxPageCount = 50;

    using QObject::QObject;

    // Operations of the controller this program never gives a meaning.
    virtual void reserved1() {}
    virtual void reserved2() {}
    virtual void reserved3() {}
    virtual int reserved4() { return 0; }
    virtual void reserved5() {}
    virtual int currentNotePage() { return m_currentPage; }
    virtual int notePageCount() { return m_pageCount; }
    virtual int reserved8() { return 0; }
    virtual void setCurrentNotePage(int) {}
    virtual QString reserved10() { return QString(); }
    // The teacher added a page: the new page count (0 in this base).
    virtual int onRecAddNotePageMsg() { return 0; }

signals:
    void notifyPageNumChanged(int page);
    void notifyNoteBoardAddPage();

protected:
    int m_maxPageCount = kMaxPageCount;
    int m_currentPage = 1;
    int m_pageCount = 1;
};

class StuNoteController : public NoteController {
    Q_OBJECT
public:
    using NoteController::NoteController;
    // Adds a page unless the board already has the most it may have; the
    // page count either way.
    int onRecAddNotePageMsg() override;
};

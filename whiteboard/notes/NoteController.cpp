#include "NoteController.h"

#include <QDebug>

int StuNoteController::onRecAddNotePageMsg()
{
    qDebug() << "StuNoteController::onRecAddNotePageMsg" << m_pageCount;
    if (m_pageCount == m_maxPageCount)
        return m_pageCount;
    ++m_currentPage;
    ++m_pageCount;
    qDebug() << "note page added:" << m_currentPage << m_pageCount;
    emit notifyNoteBoardAddPage();
    return m_pageCount;
}

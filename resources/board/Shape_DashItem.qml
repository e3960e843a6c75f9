// A dashed line: the line with the dash stroke style.
import QtQuick 2.0

Shape_LineItem {
    dashed: true
    m_graphType: "dash"
    m_graphId: 12
}

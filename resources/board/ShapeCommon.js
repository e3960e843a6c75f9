.pragma library
// Shared by the shape files: the point text of a report and point sums.

function pointsText(list) {
    return list.map(function(q) { return q.x + "&" + q.y; }).join("#");
}

function shifted(p, dx, dy) {
    return Qt.point(p.x + dx, p.y + dy);
}

function samePoint(a, b) {
    return a.x === b.x && a.y === b.y;
}

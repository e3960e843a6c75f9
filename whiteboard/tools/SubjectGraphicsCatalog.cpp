#include "SubjectGraphicsCatalog.h"

#include <QVector>

namespace {

struct Row {
    const char *key;
    const char *name;
    int id;
};

// Mathematics, grades 1 to 7.
const Row kBand1[] = {
    {"/math/EditorIsopopeTrapezoid", "等腰梯形", 31}, {"/math/EditorRightAngleTrapezoid", "直角梯形", 32},
    {"/math/EditorPentagon", "正五边形", 33},        {"/math/EditorHexagon", "正六边形", 34},
    {"/math/EditorCube", "正方体", 1},               {"/math/EditorCuboid", "长方体", 2},
    {"/math/EditorCone", "圆锥体", 5},               {"/math/EditorFourPyramidPos", "四棱锥（正）", 9},
    {"/math/EditorThreePyramid", "三棱锥", 8},       {"/math/EditorCylinder", "圆柱体", 4},
    {"/math/EditorTriPrismPos", "三棱柱（正）", 11}, {"/math/EditorBallMiddle", "球体", 6},
};

// The solid figures shared by bands 2 and 5.
const Row kSolids[] = {
    {"/math/EditorCube", "正方体", 1},           {"/math/EditorCuboid", "长方体", 2},
    {"/math/EditorTrapezoid", "斜方体", 3},      {"/math/EditorCylinder", "圆柱体", 4},
    {"/math/EditorCone", "圆锥体", 5},           {"/math/EditorBallMiddle", "球体1", 6},
    {"/math/EditorBallLow", "球体2", 7},         {"/math/EditorThreePyramid", "三棱锥", 8},
    {"/math/EditorFourPyramidPos", "四棱锥（正）", 9}, {"/math/EditorFourPyramid", "四棱锥（斜）", 10},
    {"/math/EditorTriPrismPos", "三棱柱（正）", 11}, {"/math/EditorTriPrism", "三棱柱（斜）", 12},
    {"/math/EditorRoundBody", "圆台体", 13},     {"/math/EditorFourPrism", "四棱台体", 14},
};

const Row kBlank = {"/EditorBlank", "", 0};

const Row kBand2Head[] = {
    {"/math/EditorAxis_scale", "数轴", 15}, {"/math/EditorCoordinate_scale", "平面直角坐标系", 16},
    {"/math/EditorParabola_1", "抛物线", 25}, {"/math/EditorSin_1", "正弦", 22},
    {"/math/EditorCos", "余弦", 23},        {"/math/EditorSin_2", "正弦上", 24},
};

const Row kBand5Head[] = {
    {"/math/EditorAxis", "数轴", 15},          {"/math/EditorCoordinate", "平面直角坐标系", 16},
    {"/math/EditorXYZ", "空间坐标系", 17},     {"/math/EditorExp_1", "指数函数1", 18},
    {"/math/EditorExp_2", "指数函数2", 19},    {"/math/EditorLog_1", "对数函数1", 20},
    {"/math/EditorLog_2", "对数函数2", 21},    {"/math/EditorSin_1", "正弦", 22},
    {"/math/EditorCos", "余弦", 23},           {"/math/EditorSin_2", "正弦上", 24},
    {"/math/EditorParabola_1", "抛物线1", 25}, {"/math/EditorHyperbola", "双曲线", 26},
    {"/math/EditorHook", "对勾函数", 27},      {"/math/EditorX_1_X", "双曲线2", 28},
    {"/math/EditorCubicFunction", "x立方", 29}, {"/math/EditorSqrtX", "根号X", 30},
};

const Row kPhysics[] = {
    {"/phy/EditorCoordinate", "坐标系", 1}, {"/phy/EditorVector", "矢量", 2},   {"/phy/EditorSwitch", "开关", 3},
    {"/phy/EditorBattery", "电池", 4},      {"/phy/EditorBulb", "灯泡", 5},     {"/phy/EditorAmmeter", "电流表", 6},
    {"/phy/EditorVoltmeter", "电压表", 7},  {"/phy/EditorResistor", "电阻", 8}, {"/phy/EditorRheostat", "变阻器", 9},
    {"/phy/EditorMotor", "电动机", 10},     {"/phy/EditorBell", "电铃", 11},
};

const Row kChemistry[] = {
    {"/chem/EditorElectronicStructure_1", "一层电子结构", 1}, {"/chem/EditorElectronicStructure_2", "二层电子结构", 2},
    {"/chem/EditorElectronicStructure_3", "三层电子结构", 3}, {"/chem/EditorCoordinate", "坐标系", 4},
    {"/chem/EditorTube", "试管", 5},                          {"/chem/EditorBeaker", "烧杯", 6},
    {"/chem/EditorWideMouthBottle", "广口瓶", 7},             {"/chem/EditorErlenmeyer", "锥型瓶", 8},
    {"/chem/EditorFunnel", "漏斗", 9},                        {"chem/EditorAlcoholLamp", "酒精灯", 10},
    {"/chem/EditorGasCollector", "集气瓶", 11},               {"/chem/EditorUTube", "U型管", 12},
    {"/chem/EditorLongNeckFunnel", "长颈漏斗", 13},           {"/chem/EditorLiquidFunnel", "分液漏斗", 14},
    {"/chem/EditorCurvedCatheter", "弯型导管", 15},           {"/chem/EditorElectrolysisModel_1", "电解池1", 16},
    {"/chem/EditorElectrolysisModel_2", "电解池2", 17},       {"/chem/EditorElectrolysisModel_3", "电解池3", 18},
    {"/chem/EditorBenzeneRing", "苯环", 19},
};

template <size_t N>
void append(QVector<Row> &out, const Row (&rows)[N], int count = int(N))
{
    for (int i = 0; i < count; ++i)
        out.append(rows[i]);
}

QVector<Row> rowsOf(int band)
{
    QVector<Row> rows;
    switch (band) {
    case 1:
        append(rows, kBand1);
        break;
    case 2:
        append(rows, kBand2Head);
        rows.append(kBlank);
        append(rows, kSolids);
        break;
    case 5:
        append(rows, kBand5Head);
        for (int i = 0; i < 5; ++i)
            rows.append(kBlank);
        append(rows, kSolids);
        break;
    case 3:
    case 7:
        append(rows, kPhysics);
        break;
    case 4:
        append(rows, kChemistry, 15);
        break;
    case 6:
        append(rows, kChemistry);
        break;
    default:
        break;
    }
    return rows;
}

int columnsOf(int band)
{
    switch (band) {
    case 1: return 4;
    case 2: case 5: return 7;
    case 3: case 7: return 6;
    case 4: case 6: return 5;
    default: return 0;
    }
}

QStringList parts(const QString &ids)
{
    return ids.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

}  // namespace

SubjectGraphicsCatalog::SubjectGraphicsCatalog(const QString &gradeIds, const QString &subjectIds)
{
    m_band = bandFor(gradeIds, subjectIds);
    loadPaths();
}

int SubjectGraphicsCatalog::bandFor(const QString &gradeIds, const QString &subjectIds)
{
    const QStringList grades = parts(gradeIds);
    if (grades.isEmpty())
        return 0;
    const QString grade = grades.last();
    const QStringList subjects = parts(subjectIds);
    const bool maths = subjects.contains(QStringLiteral("2")) || subjects.contains(QStringLiteral("16"))
                       || subjects.contains(QStringLiteral("17"));
    const bool chemistry = subjects.contains(QStringLiteral("5"));
    const bool physics = subjects.contains(QStringLiteral("4"));
    const QString g = QLatin1Char('_') + grade + QLatin1Char('_');
    if (QStringLiteral("_11_12_13_").contains(g))
        return maths ? 5 : chemistry ? 6 : physics ? 7 : 0;
    if (QStringLiteral("_8_9_10_").contains(g)) {
        if (maths)
            return 2;
        if (chemistry && grade == QLatin1String("10"))
            return 4;
        if (physics && grade != QLatin1String("8"))
            return 3;
        return 0;
    }
    if (QStringLiteral("_1_2_3_4_5_6_7_").contains(g))
        return subjects.contains(QStringLiteral("2")) ? 1 : 0;
    return 0;
}

void SubjectGraphicsCatalog::loadPaths()
{
    for (const Row &r : rowsOf(m_band))
        m_keys.append(QString::fromUtf8(r.key));
}

void SubjectGraphicsCatalog::loadNames()
{
    m_names.clear();
    for (const Row &r : rowsOf(m_band))
        m_names.append(QString::fromUtf8(r.name));
    m_columns = columnsOf(m_band);
}

void SubjectGraphicsCatalog::getItems(QStringList &names, QList<QPixmap> &pictures, int &columns)
{
    if (m_band == 0)
        return;
    loadNames();
    columns = m_columns;
    for (int i = 0; i < m_names.size() && i < m_keys.size(); ++i) {
        names.append(m_names.at(i));
        pictures.append(QPixmap(QStringLiteral("%1%2.png").arg(QStringLiteral(":/editor/"), m_keys.at(i))));
    }
}

void SubjectGraphicsCatalog::getPaths(QString &picturePath, QString &drawingPath, int row) const
{
    if (row < 0 || m_band == 0 || row >= m_keys.size())
        return;
    const QString &key = m_keys.at(row);
    if (key.contains(QLatin1String("EditorBlank")))
        return;
    picturePath = QStringLiteral(":/editor/") + key + QStringLiteral(".png");
    drawingPath = QStringLiteral("/resources/tool_svg/") + key + QStringLiteral(".svg");
}

void SubjectGraphicsCatalog::getIds(int &toolType, int &drawingId, int row) const
{
    if (row < 0)
        return;
    drawingId = -1;
    switch (m_band) {
    case 1: case 2: case 5: {
        toolType = 51;
        const QVector<Row> rows = rowsOf(m_band);
        if (row < rows.size())
            drawingId = rows.at(row).id;
        break;
    }
    case 3: case 7:
        toolType = 52;
        drawingId = row + 1;
        break;
    case 4: case 6:
        toolType = 53;
        drawingId = row + 1;
        break;
    default:
        break;
    }
}

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>GraphicsToolManager</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hint</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to delete all content?</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EraserToolWidget</name>
    <message>
        <source>big</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>mid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>small</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MoreLineWidget</name>
    <message>
        <source>solid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>customdash</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MoreLineWidthWidget</name>
    <message>
        <source>mid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>small</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MoreToolWidget</name>
    <message>
        <source>editimage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>screen capture</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>high camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cut</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WidgetDashStyle</name>
    <message>
        <source>dot</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>arrow</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>EditorMore</name>
    <message>
        <source>12</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>16</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>28</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GraphicsToolSetting</name>
    <message>
        <source>more color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select one color</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BrushColorWidget</name>
    <message>
        <source>Please select one color</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>TeacherIRCManager</name>
    <message>
        <source>irc server break</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>irc server connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>chat server is disconnect</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CountDownDialog</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>used:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error while set count down seconds.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CountDownWidget</name>
    <message>
        <source>Timer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>

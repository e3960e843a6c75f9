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
</TS>

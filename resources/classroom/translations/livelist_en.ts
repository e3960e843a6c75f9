<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>LiveListData</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Get interact test failed, continue?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The service&apos;s reply holds no room data.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LiveListDialog</name>
    <message>
        <source>  OK  </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>ChatRoomWidget</name>
    <message>
        <source>#pleaseinput</source>
        <translation>Please type</translation>
    </message>
</context>
<context>
    <name>ChatScrollArea</name>
    <message>
        <source>Message</source>
        <translation>New messages</translation>
    </message>
</context>
</TS>

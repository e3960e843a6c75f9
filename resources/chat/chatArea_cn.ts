<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ChatRoomWidget</name>
    <message>
        <source>#pleaseinput</source>
        <translation>请输入</translation>
    </message>
</context>
<context>
    <name>ChatScrollArea</name>
    <message>
        <source>Message</source>
        <translation>有新消息</translation>
    </message>
</context>
</TS>

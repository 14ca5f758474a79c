<!DOCTYPE html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>精彩应用推荐</title>
<style>
body { margin: 0; font-family: sans-serif; background: #ffffff; color: #333333; }
h1 { margin: 0; padding: 24px 16px; background: #f4511e; color: #ffffff; font-size: 22px; }
p { margin: 16px; font-size: 16px; line-height: 1.7; }
a { display: block; margin: 16px; padding: 12px; background: #fff3c4; color: #1a4fa0; font-size: 17px; }
button { margin: 0 16px; padding: 10px 20px; font-size: 16px; background: #f7cb0d; border: 0; }
input { margin: 16px; padding: 8px; width: 80%; font-size: 16px; }
.end { height: 600px; background: linear-gradient(#ffffff, #f4511e); }
</style>
</head>
<body>
<h1>精彩应用推荐</h1>
<p>维洛拉还为初中同学准备了物理、生物等学科的同步课程应用，每节课都配有实验视频和课后练习，和化学课一样好用。</p>
<a id="next" href="/app_recommend/more.html">查看更多应用</a>
<button id="press" onclick="document.getElementById('said').textContent = '已收到，谢谢！'">我知道了</button>
<p id="said"></p>
<div class="end"></div>
</body>
</html>
